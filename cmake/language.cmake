# The compiler flags of the core's language, written once for every build that compiles it.
# The core has no exceptions, RTTI or guarded statics on any platform; the images without a
# C library (VEXIL.COM, VEXIL.EXE and their test programs) are freestanding besides, with no
# unwind tables and no stack protector, which would call into a runtime they do not have.
set(VEXIL_CORE_LANGUAGE -fno-exceptions -fno-rtti -fno-threadsafe-statics)
set(VEXIL_FREESTANDING ${VEXIL_CORE_LANGUAGE} -ffreestanding -fno-asynchronous-unwind-tables
  -fno-unwind-tables -fno-stack-protector)
