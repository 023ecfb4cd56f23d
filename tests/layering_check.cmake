# The layer rules as a check that can fail (run by CTest with cmake -P):
#
# 1. The OS libraries' headers (SDL, FreeType, fontconfig, PNG, JPEG, iconv,
#    sockets and poll, curl, zip, sodium) are included only under platform/.
#    Outside it, only the tests and programs that drive the OS themselves may
#    include them: the platform's own tests, the test support library (its
#    loopback server speaks raw sockets), the real-window tests and the
#    benchmarks that compare with SDL, and the connection tests that hold a
#    raw socket against the client.
# 2. Includes follow the link order: a library's source includes headers of
#    its own layer or of layers below it only.
#
#   cmake -DROOT=<source tree> -P layering_check.cmake
#   cmake -DROOT=<scratch folder> -DSELF_TEST=ON -P layering_check.cmake
# The second form writes a tree with one wrong-way include and one stray OS
# header into the scratch folder and succeeds only when the check finds both.

cmake_minimum_required(VERSION 3.25)

# Layers in link order; shell/main_form is the main form, above pastimes.
set(LAYERS platform engine net shell world character social market pastimes shell/main_form app)

set(OS_HEADER_REGEX
    "^(SDL[A-Za-z0-9_]*\\.h|SDL2/.*|ft2build\\.h|freetype/.*|fontconfig/.*|png\\.h|jpeglib\\.h|iconv\\.h|sys/socket\\.h|netinet/.*|arpa/.*|netdb\\.h|poll\\.h|sys/poll\\.h|curl/.*|zip\\.h|sodium\\.h|sodium/.*)$")

# Sources outside platform/ that may include OS headers (paths relative to
# the root, regular expressions).
set(OS_HEADER_EXCEPTIONS
    "^tests/platform/"
    "^tests/support/"
    "^tests/.*_window_test\\.cpp$"
    "^tests/net/(connection_live|login_live|login_state|test_server)_test\\.cpp$"
    "^bench/(frame|image_blit)_bench\\.cpp$")

# The layer index of a path relative to the root, or -1 outside the layers.
function(layer_of path out)
  set(best -1)
  set(bestLen 0)
  set(i 0)
  foreach(layer IN LISTS LAYERS)
    string(LENGTH "${layer}/" len)
    string(SUBSTRING "${path}" 0 ${len} head)
    if(head STREQUAL "${layer}/" AND len GREATER bestLen)
      set(best ${i})
      set(bestLen ${len})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# Checks the tree under `root`; sets `out` to the list of faults found.
function(check_tree root out)
  set(faults "")
  set(sources "")
  foreach(top platform engine net shell world character social market pastimes app tools tests bench)
    file(GLOB_RECURSE found RELATIVE "${root}" "${root}/${top}/*.cpp" "${root}/${top}/*.h")
    list(APPEND sources ${found})
  endforeach()
  foreach(rel IN LISTS sources)
    file(STRINGS "${root}/${rel}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    layer_of("${rel}" own)
    set(osAllowed FALSE)
    if(own EQUAL 0)
      set(osAllowed TRUE)
    endif()
    foreach(pattern IN LISTS OS_HEADER_EXCEPTIONS)
      if(rel MATCHES "${pattern}")
        set(osAllowed TRUE)
      endif()
    endforeach()
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
      if(NOT osAllowed AND header MATCHES "${OS_HEADER_REGEX}")
        list(APPEND faults "${rel}: includes the OS header <${header}> outside platform/")
      endif()
      if(own GREATER_EQUAL 0)
        layer_of("${header}" theirs)
        if(theirs GREATER own)
          list(GET LAYERS ${own} ownName)
          list(GET LAYERS ${theirs} theirName)
          list(APPEND faults
               "${rel}: includes \"${header}\": ${theirName} lies above ${ownName} in the link order")
        endif()
      endif()
    endforeach()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

if(NOT ROOT)
  message(FATAL_ERROR "layering_check: give -DROOT=<folder>")
endif()

if(SELF_TEST)
  set(t "${ROOT}/layering_self_test")
  file(REMOVE_RECURSE "${t}")
  file(WRITE "${t}/engine/good.cpp" "#include \"platform/forms.h\"\n#include \"engine/kw_form.h\"\n")
  file(WRITE "${t}/engine/upward.cpp" "#include \"shell/main_form/frm_m.h\"\n")
  file(WRITE "${t}/shell/uses_main_form.cpp" "#include \"shell/window_registry.h\"\n#include \"shell/main_form/startup.h\"\n")
  file(WRITE "${t}/net/socket.cpp" "#include <sys/socket.h>\n")
  file(WRITE "${t}/shell/main_form/fine.cpp" "#include \"pastimes/frm_stage_challenge.h\"\n")
  file(WRITE "${t}/platform/sdl.cpp" "#include <SDL.h>\n")
  check_tree("${t}" faults)
  list(LENGTH faults n)
  set(expected
      "engine/upward.cpp: includes \"shell/main_form/frm_m.h\": shell/main_form lies above engine in the link order"
      "net/socket.cpp: includes the OS header <sys/socket.h> outside platform/"
      "shell/uses_main_form.cpp: includes \"shell/main_form/startup.h\": shell/main_form lies above shell in the link order")
  list(SORT faults)
  if(NOT faults STREQUAL expected)
    string(REPLACE ";" "\n  " shown "${faults}")
    message(FATAL_ERROR "layering_check self test: expected three faults, found ${n}:\n  ${shown}")
  endif()
  file(REMOVE_RECURSE "${t}")
  message(STATUS "layering_check self test: the wrong-way include and the stray OS header are found")
  return()
endif()

check_tree("${ROOT}" faults)
if(faults)
  string(REPLACE ";" "\n  " shown "${faults}")
  message(FATAL_ERROR "Layer rules broken:\n  ${shown}")
endif()
message(STATUS "layering_check: includes follow the link order; OS headers stay in platform/")
