// Replaced by the core files as they land.
