# Run by CPack after its staging install: gives the staged tree what Debian's policy asks of
# a binary package. The manual page and every document over 4 KB are gzipped (man and zless
# read them as they are); the licence becomes the machine-readable copyright file; the
# Debian changelog and the lintian override of the deliberately static program are added.
# CPack then dates every member of the package's archives by SOURCE_DATE_EPOCH, set here to
# the changelog's date, so that two builds of one release give the same bytes.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_VEXIL_RELEASE_EPOCH})
file(GLOB docs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_VEXIL_DOCDIR}")
if(NOT docs)
  message(FATAL_ERROR "the staged tree holds no ${CPACK_VEXIL_DOCDIR}")
endif()

function(compress file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

function(add_file source destination)
  configure_file(${source} ${destination} COPYONLY)
  file(CHMOD ${destination} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

foreach(doc ${docs})
  get_filename_component(prefix ${doc}/../../.. ABSOLUTE)
  compress(${prefix}/${CPACK_VEXIL_MANUAL})
  file(REMOVE ${doc}/LICENSE)
  add_file(${CPACK_VEXIL_COPYRIGHT} ${doc}/copyright)
  file(GLOB documents LIST_DIRECTORIES false ${doc}/*)
  list(FILTER documents EXCLUDE REGEX "/copyright$")
  foreach(document ${documents})
    file(SIZE ${document} size)
    if(size GREATER 4096)
      compress(${document})
    endif()
  endforeach()
  add_file(${CPACK_VEXIL_CHANGELOG} ${doc}/changelog.Debian)
  compress(${doc}/changelog.Debian)
  add_file(${CPACK_VEXIL_OVERRIDES} ${prefix}/share/lintian/overrides/vexil)
endforeach()
