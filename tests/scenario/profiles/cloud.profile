# A device online, whose cloud-save service is a folder inside the save folder of the scenario
# "cloud_backup_then_restore" (relative to the folder the scenarios run in), made anew each run.
connectivity = true
cloud_dir = save_cloud_backup_then_restore/cloud
