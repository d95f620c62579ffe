# Demonstration session of zorhost: what a person can do today.
echo zorhost demonstration session
help
# What the loaded component asked of the host while it was registered and connected.
log
quit
