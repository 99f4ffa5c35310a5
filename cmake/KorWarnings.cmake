# Warnings are set on each of the project's own targets, not as global flags, so that they follow
# the targets and nothing else. With KOR_WERROR every warning fails the build.
# Format strings are checked in full; one that is not a literal and has no arguments is an error
# whatever KOR_WERROR says.
set(KOR_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter -Wformat=2 -Werror=format-security)
if(KOR_UNITY)
  # In a batch every source is an included file, so a test fixture in an anonymous namespace
  # looks to the compiler like a header type used from outside its file.
  list(APPEND KOR_WARNING_FLAGS -Wno-subobject-linkage)
endif()
if(KOR_WERROR)
  list(APPEND KOR_WARNING_FLAGS -Werror)
endif()

function(kor_apply_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY")
      target_compile_options(${t} PRIVATE ${KOR_WARNING_FLAGS})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kor_apply_warnings(${sub})
  endforeach()
endfunction()
