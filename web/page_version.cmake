# Writes the page's sw.js from sw.js.in with a version made of the page's
# own files (cmake -P, after every link of the page): a build that changes
# any of them gives the service worker a new cache and so the new files.
#   -DSITE=the page's build directory -DTEMPLATE=sw.js.in
set(digest "")
foreach(f index.html index.js index.wasm index.data manifest.webmanifest icon-192.png icon-512.png)
    file(SHA256 "${SITE}/${f}" one)
    string(APPEND digest "${one}")
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING "${digest}" 0 16 STOMPWICK_PAGE_VERSION)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
