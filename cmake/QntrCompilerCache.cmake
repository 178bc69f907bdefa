# The compiler cache and the linker. ccache keeps its cache outside the
# checkout (the user's cache folder), so a fresh clone on the same machine
# reuses what an earlier one compiled; base_dir makes the checkout's absolute
# paths relative first. Without ccache the build simply compiles everything.
option(QNTR_CCACHE "Compile through ccache when it is installed" ON)
if(NOT QNTR_CHECKOUT_DIR)
  set(QNTR_CHECKOUT_DIR ${CMAKE_SOURCE_DIR})
endif()
find_program(QNTR_CCACHE_PROGRAM ccache)
if(QNTR_CCACHE AND QNTR_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(cache_settings CCACHE_BASEDIR=${QNTR_CHECKOUT_DIR} CCACHE_NOHASHDIR=1)
  if(NOT DEFINED ENV{CCACHE_MAXSIZE})
    list(APPEND cache_settings CCACHE_MAXSIZE=20G)
  endif()
  # A cache folder that cannot be written falls back to compiling.
  if(NOT DEFINED ENV{CCACHE_DIR} AND DEFINED ENV{HOME})
    set(cache_dir "$ENV{HOME}/.cache/ccache")
    execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory "${cache_dir}" RESULT_VARIABLE made)
    execute_process(COMMAND ${CMAKE_COMMAND} -E touch "${cache_dir}/.writable" RESULT_VARIABLE touched)
    if(NOT made EQUAL 0 OR NOT touched EQUAL 0)
      list(APPEND cache_settings CCACHE_DISABLE=1)
    endif()
  endif()
  set(CMAKE_CXX_COMPILER_LAUNCHER env ${cache_settings} ${QNTR_CCACHE_PROGRAM})
endif()

# mold links the test binaries several times faster than lld; lld otherwise.
find_program(QNTR_MOLD mold)
if(QNTR_MOLD)
  add_link_options(-fuse-ld=mold)
else()
  add_link_options(-fuse-ld=lld)
endif()
