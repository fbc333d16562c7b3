// The window host (SDL2). Being built.
