# Run by CTest: adds one test per case that run_cases.py lists, each running only its case.
# A listing that fails becomes a failing test, so that broken case files cannot pass unseen.
execute_process(COMMAND ${runner} --list OUTPUT_VARIABLE names ERROR_VARIABLE problem RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  add_test(host_cases_listing ${runner} --list)
  return()
endif()
string(REPLACE "\n" ";" names "${names}")
foreach(name IN LISTS names)
  if(name)
    add_test(${name} ${runner} ${name})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endforeach()
