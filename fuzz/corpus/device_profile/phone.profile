# A phone: no keyboard, offline, API level 29.
keyboard = false
connectivity = false
api_level = 29
