// The shared platform library: its content is the whole-archive of the platform folders.
