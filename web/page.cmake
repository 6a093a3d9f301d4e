# The game itself in a page (make web): the platform core with the real
# drawing, the ui and the sound, the browser's platform (page_main.cpp),
# and the page around its canvas. The page's files go to the top of the
# build tree: index.html, index.js, index.wasm and index.data.
add_executable(stompwick-page
    page_main.cpp
    page_scale.cpp
    page_touch.cpp
    page_share.cpp
)
target_link_libraries(stompwick-page PRIVATE stompwick_driver stompwick_audio stompwick_backends stompwick_sharing_core)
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
    # Quoted whole: CMake would drop a second --pre-js as a repeat.
    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/screenshot.js"
    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/touch.js"
    "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/share.js"
    --shell-file ${CMAKE_CURRENT_SOURCE_DIR}/shell.html
    --preload-file ${CMAKE_SOURCE_DIR}/stompwick.data@/stompwick.data
)
set_target_properties(stompwick-page PROPERTIES
    OUTPUT_NAME index
    SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/page.js;${CMAKE_CURRENT_SOURCE_DIR}/screenshot.js;${CMAKE_CURRENT_SOURCE_DIR}/touch.js;${CMAKE_CURRENT_SOURCE_DIR}/share.js;${CMAKE_CURRENT_SOURCE_DIR}/shell.html;${CMAKE_SOURCE_DIR}/stompwick.data/stompwick.sho;${CMAKE_CURRENT_SOURCE_DIR}/manifest.webmanifest;${CMAKE_CURRENT_SOURCE_DIR}/sw.js.in;${CMAKE_CURRENT_SOURCE_DIR}/icons/stompwick_192.png;${CMAKE_CURRENT_SOURCE_DIR}/icons/stompwick_512.png"
)

# Installable and offline: the web app manifest, its icons (drawn by
# `stompwick-shot --icons`), and the service worker, whose version follows
# the page's files.
add_custom_command(TARGET stompwick-page POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/manifest.webmanifest ${CMAKE_BINARY_DIR}/manifest.webmanifest
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/icons/stompwick_192.png ${CMAKE_BINARY_DIR}/icon-192.png
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/icons/stompwick_512.png ${CMAKE_BINARY_DIR}/icon-512.png
    COMMAND ${CMAKE_COMMAND} -DSITE=${CMAKE_BINARY_DIR} -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/sw.js.in
            -P ${CMAKE_CURRENT_SOURCE_DIR}/page_version.cmake
    VERBATIM)
