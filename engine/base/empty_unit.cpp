// Keeps an engine area that has no sources yet a valid library.
