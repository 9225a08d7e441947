# A tablet with a keyboard on API level 28.
keyboard = true
api_level = 28
