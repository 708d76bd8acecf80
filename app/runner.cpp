// The headless runner lives here.
