# Compiles a target's .cpp files in batches of `batch_size`, each batch one translation unit that
# includes its files: the Qt, GoogleTest and project headers they share are parsed once a batch
# instead of once a file. CMake's own UNITY_BUILD is not used: its batch files name their sources by
# absolute path, so a fresh clone elsewhere would miss the compiler cache on every batch. These name
# them relative to the batch file.
#
# Files stay apart, each compiled on its own, when they:
# - carry SKIP_UNITY_BUILD_INCLUSION (for a file whose names cannot share a batch),
# - have compile settings of their own (definitions, options, include folders),
# - include their own moc output (automoc scans only the target's compiled sources),
# - import the QML module's plugin (its import defines one fixed name a translation unit).
# Batches follow the sorted paths, so a file added later simply joins one; files in one batch share
# one translation unit, so names at file scope (anonymous namespaces, statics) must differ between
# the files of a target.
#
# With MATCHING <regex>, only the files whose path matches are batched, generated ones included.
# With NAME <name>, the batches are named after it: a target batched twice needs two names.
function(vimbo_unity_batches target batch_size)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "MATCHING;NAME" "")
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(batch_name "${target}")
  if(arg_NAME)
    set(batch_name "${arg_NAME}")
  endif()
  set(batch_dir "${binary_dir}/${batch_name}_batches")
  set(batched "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
    get_source_file_property(generated "${path}" GENERATED)
    if(arg_MATCHING)
      if(NOT path MATCHES "${arg_MATCHING}")
        continue()
      endif()
    elseif(generated)
      continue()
    endif()
    set(own_settings FALSE)
    foreach(property IN ITEMS SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS
                              INCLUDE_DIRECTORIES)
      get_source_file_property(value "${path}" ${property})
      if(value)
        set(own_settings TRUE)
      endif()
    endforeach()
    set(moc_includes "")
    set(plugin_imports "")
    if(NOT generated)
      file(STRINGS "${path}" moc_includes REGEX "^#include [\"<](moc_[^\">]*\\.cpp|[^\">]*\\.moc)[\">]")
      file(STRINGS "${path}" plugin_imports REGEX "^Q_IMPORT_QML_PLUGIN")
    endif()
    if(NOT own_settings AND NOT moc_includes AND NOT plugin_imports)
      list(APPEND batched "${path}")
    endif()
  endforeach()
  list(SORT batched)

  set(index 0)
  set(content "")
  set(in_batch 0)
  set(batch_files "")
  foreach(path IN LISTS batched)
    file(RELATIVE_PATH relative "${batch_dir}" "${path}")
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL batch_size)
      _vimbo_write_batch()
    endif()
  endforeach()
  if(in_batch GREATER 0)
    _vimbo_write_batch()
  endif()
  # The batched files are still the target's sources (for IDEs and dependency scans) but compile only
  # inside their batch.
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  # GCC takes a fixture in an anonymous namespace for one in a header once its file is included.
  set_source_files_properties(${batch_files} PROPERTIES COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  target_sources(${target} PRIVATE ${batch_files})
endfunction()

# Writes the batch being filled (only when its text changes, so that a reconfigure rebuilds nothing)
# and starts the next one. A macro: it updates the caller's variables.
macro(_vimbo_write_batch)
  set(batch_file "${batch_dir}/batch_${index}.cpp")
  file(CONFIGURE OUTPUT "${batch_file}" CONTENT "${content}" @ONLY)
  list(APPEND batch_files "${batch_file}")
  math(EXPR index "${index} + 1")
  set(content "")
  set(in_batch 0)
endmacro()
