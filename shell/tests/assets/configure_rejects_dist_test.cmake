# Configuring a project that embeds a missing or empty folder must fail and name the folder.
# Run with -DQUORVEL_SHELL_DIR=<shell source> -DWORK_DIR=<scratch folder>.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/empty-dist/assets")

foreach(kind IN ITEMS missing empty)
  if(kind STREQUAL "missing")
    set(dist "${WORK_DIR}/missing-dist")
    set(problem "does not exist")
  else()
    set(dist "${WORK_DIR}/empty-dist")
    set(problem "is empty")
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/embed_config_project"
            -B "${WORK_DIR}/build-${kind}" "-DQUORVEL_SHELL_DIR=${QUORVEL_SHELL_DIR}" "-DDIST=${dist}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(result EQUAL 0)
    message(FATAL_ERROR "configuring with the ${kind} folder ${dist} succeeded")
  endif()
  # CMake wraps long messages; compare with the line breaks and indentation folded away.
  string(REGEX REPLACE "[ \t\n]+" " " output "${output}")
  string(FIND "${output}" "\"${dist}\" ${problem}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the ${kind} folder's message does not name ${dist}: ${output}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
