# A phone with little memory: music plays from its mono files.
ram_mb = 3000
