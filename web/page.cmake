# The game itself in a page (make web): the platform core with the real
# drawing, the ui and the sound, the browser's platform (page_main.cpp),
# and the page around its canvas. The page's files go to the top of the
# build tree: index.html, index.js, index.wasm and index.data.
add_executable(stompwick-page
    page_main.cpp
)
target_link_libraries(stompwick-page PRIVATE stompwick_driver stompwick_audio stompwick_backends)
target_compile_options(stompwick-page PRIVATE -ffp-contract=off)
target_link_options(stompwick-page PRIVATE
    -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sMINIFY_HTML=0
    -sEXPORTED_RUNTIME_METHODS=ccall
    -lidbfs.js
    -lopenal
    --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/page.js
    --shell-file ${CMAKE_CURRENT_SOURCE_DIR}/shell.html
    --preload-file ${CMAKE_SOURCE_DIR}/stompwick.data@/stompwick.data
)
set_target_properties(stompwick-page PROPERTIES
    OUTPUT_NAME index
    SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/page.js;${CMAKE_CURRENT_SOURCE_DIR}/shell.html;${CMAKE_SOURCE_DIR}/stompwick.data/stompwick.sho"
)
