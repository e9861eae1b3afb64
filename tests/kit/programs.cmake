# The programs of a platform's end-to-end tests, the same four on DOS and Windows: the harness
# that runs VEXIL for one case, and the fixtures a case copies into its folder (the runner
# patches each copy's setting). vexil_kit_programs calls the platform's adder with each
# program's source and its 8.3 name: HARNESS, SHOWTAIL, STANDIN (the stand-in processor),
# TOUCHER.
function(vexil_kit_programs adder)
  foreach(program harness show_tail standin toucher)
    string(TOUPPER ${program} name)
    string(REPLACE "_" "" name ${name})
    cmake_language(CALL ${adder} ${program} ${name})
  endforeach()
endfunction()
