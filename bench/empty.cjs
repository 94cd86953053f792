// The floor for the launcher: node running a script that does nothing.
