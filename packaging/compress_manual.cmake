# Run by CPack after its staging install: gzips the manual page in the staged tree, as
# Debian's policy asks (man finds vexil.1.gz as well as vexil.1).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_VEXIL_MANUAL}")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${page}")
  endif()
endforeach()
