// Start-up of the program: options, the host, and the handler that turns failures into the
// fatal-error screen. Being built.
int main() { return 0; }
