// The shared game library is the static game code linked whole; this unit
// keeps the target valid while the Android boundary has no sources of its own.
