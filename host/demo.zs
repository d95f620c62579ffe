# Demonstration session of zorhost: what a person can do today.
echo zorhost demonstration session
help
# What the loaded component asked of the host while it was registered and connected.
log
# A new C/C++ application for the KX3A, created by the project generator as the IDE asks it.
project new "KALYX RISC ENGINE" "Taldrek Kalyx RISC engine Standard Toolchain" "C/C++ Application" KX3A /tmp/zor-demo/blinky
quit
