"""Feature modules that add their objects to the generated main-mode scene (see make_main_mode.py)."""
