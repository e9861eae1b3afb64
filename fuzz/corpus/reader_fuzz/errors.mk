CC = cl
all a : b
: x
t : d d
	cmd
  x : y
