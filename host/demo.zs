# Demonstration session of zorhost.
echo zorhost demonstration session
help
connect
log
disconnect
quit
