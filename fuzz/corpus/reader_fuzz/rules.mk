# a program and its objects
prog.exe : main.obj util.obj
	link main.obj util.obj

	echo done
main.obj : main.c defs.h ; cc -c main.c
util.obj : util.c \
           defs.h
	cc -c util.c
