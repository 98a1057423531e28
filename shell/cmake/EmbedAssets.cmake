# Embedding a client build folder into the executable as a compressed asset table.
#
#   quorvel_embed_assets(<target> DIST <folder> [NAMESPACE <c++ namespace>])
#
# creates the static library <target> (linking quorvel_assets) whose generated sources define
# <namespace>::embedded_assets(), by default quorvel::generated::embedded_assets(). The sources are
# regenerated whenever a file in the folder changes, appears or disappears.

# The compressed bytes are assembled from a generated .S file with .incbin, which keeps the compile
# time of megabytes of data negligible.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  enable_language(ASM)
endif()

# Sets <out_var> to why <folder> cannot be embedded, or to "" when it can.
function(quorvel_dist_folder_problem folder out_var)
  get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(problem "")
  if(NOT EXISTS "${folder}")
    set(problem "the asset folder \"${folder}\" does not exist")
  elseif(NOT IS_DIRECTORY "${folder}")
    set(problem "the asset folder \"${folder}\" is not a folder")
  else()
    file(GLOB_RECURSE files LIST_DIRECTORIES false "${folder}/*")
    if(NOT files)
      set(problem "the asset folder \"${folder}\" is empty")
    endif()
  endif()
  set(${out_var} "${problem}" PARENT_SCOPE)
endfunction()

function(quorvel_embed_assets target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIST;NAMESPACE;SCRIPT_HASHES_FROM;DEPENDS" "")
  if(NOT arg_DIST)
    message(FATAL_ERROR "quorvel_embed_assets(${target}): DIST <folder> is required")
  endif()
  get_filename_component(dist "${arg_DIST}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  quorvel_dist_folder_problem("${dist}" problem)
  if(problem AND NOT arg_DEPENDS)
    message(FATAL_ERROR "Cannot embed the assets of ${target}: ${problem}. "
                        "Build the client first or point the build at another folder.")
  endif()

  # CONFIGURE_DEPENDS re-runs the glob on every build, so added and removed files are noticed.
  # A folder that another build step produces (DEPENDS) is tracked through that step instead:
  # its files are replaced on every run, so depending on them by name would go stale.
  set(dist_files "")
  if(NOT arg_DEPENDS)
    file(GLOB_RECURSE dist_files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${dist}/*")
  endif()

  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  # A removed file leaves no newer dependency behind; this list, rewritten only when it changes,
  # makes the removal (and any other change of the file set) regenerate the table.
  string(REPLACE ";" "\n" file_list "${dist_files}")
  file(WRITE "${out}/dist_files.txt.new" "${file_list}\n")
  file(COPY_FILE "${out}/dist_files.txt.new" "${out}/dist_files.txt" ONLY_IF_DIFFERENT)
  set(generated_cpp "${out}/embedded_assets.cpp")
  set(generated_asm "${out}/embedded_assets.S")
  set(generated_blob "${out}/embedded_assets.bin")
  set(namespace_args "")
  if(arg_NAMESPACE)
    set(namespace_args --namespace "${arg_NAMESPACE}")
  endif()
  # A folder produced by another build step (DEPENDS names its output) is checked by the tool.
  if(arg_SCRIPT_HASHES_FROM)
    list(APPEND namespace_args --script-hashes-from "${arg_SCRIPT_HASHES_FROM}")
  endif()
  add_custom_command(
    OUTPUT "${generated_cpp}" "${generated_asm}" "${generated_blob}"
    COMMAND embed_assets "${dist}" "${out}" ${namespace_args}
    DEPENDS embed_assets "${out}/dist_files.txt" ${dist_files} ${arg_DEPENDS}
    COMMENT "Embedding ${dist} into ${target}"
    VERBATIM)
  # The assembler does not report .incbin inputs as dependencies.
  set_source_files_properties("${generated_asm}" PROPERTIES OBJECT_DEPENDS "${generated_blob}")

  add_library(${target} STATIC "${generated_cpp}" "${generated_asm}" "${generated_blob}")
  target_link_libraries(${target} PUBLIC quorvel_assets)
endfunction()
