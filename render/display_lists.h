// Textures and the catalogue of meshes recorded at start-up.
#pragma once

#include <string>

namespace stompwick {

// Loads the textures and compiles every model of the catalogue into the ids
// of catalogue().lists. Called once by start-up, with the GL context current,
// after the camera lists. dataDir ends with its separator ("./stompwick.data/");
// a missing texture is reported and leaves its id 0, and the rest is built.
void buildDisplayLists(const std::string& dataDir);

} // namespace stompwick
