// Keeps the emulator library non-empty while it is being built up.
