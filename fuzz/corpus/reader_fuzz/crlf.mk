all : one\#two \\ \x
	cmd \
  more
after : ctrl-z
