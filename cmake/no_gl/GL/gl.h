// Stands in for <GL/gl.h> in every layer but backends/ (see
// cmake/StompwickLayers.cmake): only the backends call GL.
#error "GL is called only in backends/; describe the frame through the draw list (render/record.h)"
