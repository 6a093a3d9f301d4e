# Each layer of the game is one folder and one library. A layer's sources
# write `#include "<folder>/x.h"`; the include root that makes this resolve
# is a directory in the build tree holding a link to that one folder, given
# to the layer's library and, through linking, to the layers above it. A
# layer therefore reaches its own headers and those of the layers it links,
# and an include of a layer above it does not resolve.
function(stompwick_include_root target folder)
    set(root ${CMAKE_BINARY_DIR}/include_roots/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
        if(NOT folder STREQUAL "backends")
            stompwick_without_gl(${target})
        endif()
    endif()
endfunction()

# Only the backends call GL, and the same way: in any other layer's
# sources an include of a GL or EGL header resolves to a stand-in
# (cmake/no_gl) that stops the build with the reason. It is searched before
# the system's headers and given privately, so the layers above, the
# executables that make the contexts and the tests still see the real ones.
function(stompwick_without_gl target)
    target_include_directories(${target} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/no_gl)
endfunction()
