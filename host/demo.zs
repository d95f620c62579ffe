# Demonstration session of zorhost: what a person can do today.
echo zorhost demonstration session
help
# What the loaded component asked of the host while it was registered and connected.
log
# A new C/C++ application for the KX3A, created by the project generator as the IDE asks it.
project new "KALYX RISC ENGINE" "Taldrek Kalyx RISC engine Standard Toolchain" "C/C++ Application" KX3A /tmp/zor-demo/blinky
# A new Kalyx Application through the new-project wizard: its pages one after the other, the
# summary with "Readme.txt" chosen, then the files written. "dialog" lines act on the open dialog.
project new "KALYX RISC ENGINE" "Taldrek Kalyx RISC engine Standard Toolchain" Application KX3A /tmp/zor-demo/kalyx
dialog show
dialog next
dialog next
dialog next
dialog next
dialog next
dialog next
dialog next
dialog next
dialog next
dialog finish
dialog check 1081 1
dialog ok
quit
