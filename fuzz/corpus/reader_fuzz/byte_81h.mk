# names and commands holding byte 81h: UTF-8, code page 437, joins beside it
„ÅÇ.o : „ÅÇ.c mÅll.h
	echo √© √º „ÅÇ
	cc Å\
Åo ; Å
Å : xÅ x \
  Å\#Å
Åx : a ; echo Å
