// Keeps the game library non-empty while its areas are still being written.
