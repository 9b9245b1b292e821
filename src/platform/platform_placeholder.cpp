// Replaced by the platform layer files as they land.
