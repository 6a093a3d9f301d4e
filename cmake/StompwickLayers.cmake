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
    endif()
endfunction()
