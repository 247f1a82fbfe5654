# Libraries each fuzz target links, one line per target.
