# Demonstration session of zorhost: what a person can do today. The projects it creates go into
# build/demo under the folder it runs in (the repository's root, as the README runs it). Run again
# from the same folder, it finds the projects of the run before: the generator asks whether to
# replace each one, and "dialog yes" after each project line says Yes (a run that is not asked
# passes the line over). Unanswered, the question keeps the project and the line fails. Each file
# the new project would write over is asked for too, and kept unless the answer is Yes: the "dialog
# yes" lines after a summary's OK say Yes to them.
echo zorhost demonstration session
help
# The project generator's names on offer: families, toolchains, project types, CPUs and the
# debugger targets, as "project new" takes them.
project names
# A line that is to be refused runs under "fails": its refusal names the cause, and the session goes
# on (were the line to succeed, the session would stop there). A target no library registered is
# named before any sheet opens; a board of a description format this component does not read is
# refused with the format's version.
fails connect NoSuchTarget
fails board B1X-OLD B1X-001
# What the loaded component asked of the host while it was registered and connected (the services
# only the IDE serves are listed on one line: the component does without them).
log
# A new C/C++ application for the KX3A, created by the project generator as the IDE asks it.
project new "KALYX RISC ENGINE" "Taldrek Kalyx RISC engine Standard Toolchain" "C/C++ Application" KX3A build/demo/blinky
dialog yes
# A debugger-only project: the targets to debug (one checked with the mouse, one with the space
# key), each target's options, then the summary.
project new "KALYX RISC ENGINE" "Taldrek Kalyx RISC engine Standard Toolchain" "Debugger only - Kalyx" KX3A build/demo/probe
dialog yes
dialog clickcheck 1113 0
dialog pick 1113 Tarnex Dual
dialog key 1113 space
dialog next
dialog next
dialog check 8062 1
dialog click 1999
dialog ok
dialog yes
# A new Kalyx Application through the new-project wizard: its pages one after the other, the
# summary with "Readme.txt" chosen, then the files written. "dialog" lines act on the open dialog
# (first the CPU page's series and type) and follow the command without a line between.
project new "KALYX RISC ENGINE" "Taldrek Kalyx RISC engine Standard Toolchain" Application KX3A build/demo/kalyx
dialog yes
dialog pick 1060 KX-3
dialog pick 1056 KX3A
dialog show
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
dialog yes
dialog yes
dialog yes
dialog yes
dialog yes
dialog yes
dialog yes
# A debug session added to that project for the emulator target: the new-session wizard's CPU page,
# then the target's detail options, then Finish; the session's queries follow.
project session "KALYX RISC ENGINE" "Taldrek Kalyx RISC engine Standard Toolchain" Application KX3A build/demo/kalyx SessionKX Tarnex
dialog pick 1060 KX-3
dialog pick 1056 KX3A
dialog next
dialog show
dialog finish
# The emulator target connects to the simulated board through the Emulator Setting sheet, writes and
# reads back two bytes of the B1X-104's program flash (they go into the emulator's flash image, which
# the next flash write-back writes into the chip), downloads a program and disconnects.
connect
dialog pick 1003 B1X-100
dialog next
dialog next
dialog next
dialog finish
write 0xFE00 0x12 0x34
memory 0xFE00 2
# Refusals say why: a byte out of range, a read that runs past the device's last address, and a
# write into the memory the emulator keeps for itself.
fails write 0x700 0x100
fails memory 0xFFFE 4
fails write 0xF000 0x11
# The installation's demonstration program goes into the target as the IDE downloads it: a text
# into RAM, its code into flash (written back into the chip when the download ends); then it is
# shown back from target memory.
download DemoB1X.mot
memory 0x600 16
memory 0x4000 0x13
# The CPU is reset to the downloaded program's entry, the program runs until it is halted (a
# breakpoint is refused while it runs), and the registers the IDE holds are shown.
reset
go
fails break 0x4004
halt
registers
# A breakpoint in the program's loop (the instruction after the call): the go stops there, the
# break lists show it, and it is removed again (-1: every breakpoint, the demonstration's only one).
break 0x4004
go
# A halt right after the go: the program has stopped at its breakpoint by then, and the halt says so
# ("the program had stopped already"), or it meets the program on its way there; either way it shows
# the breakpoint's stop, not one of its own.
halt
# The main window's status bar tells why the program stopped.
statusbar
break list
# While the breakpoint stands, memory shows the program's own byte under it, and a copy of the loop
# into free flash carries no break instruction with it: the copy compares equal to the program.
memory 0x4004 1
copy 0x4000 0x4012 0x5000
compare 0x4000 0x4012 0x5000
break remove -1
# The same through the target's own commands in the command window: bp sets a breakpoint in the
# IDE's list, bd lists the breakpoints through the IDE's breakpoint list, bc removes every one.
cmd bp 0x4004
cmd bd
cmd bc
# A break condition typed into the command window: the next go stops at the same instruction, the
# channels are listed, and the condition is cleared again. A second channel at the same address is
# refused, naming the channel that holds it.
cmd bcs address 0x4004
fails cmd bcs channel 2 address 0x4004
go
wait
cmd bcd
cmd bcc
# The everyday loop (docs/simulated-cpu.md): a breakpoint after the call and a break condition in the
# routine. Each go from a stop runs on to the next stop the loop meets, the condition again after the
# breakpoint's stop; a step over runs one instruction; with both removed, a go runs until a halt.
reset
break 0x4004
cmd bcs channel 1 address 0x4011
go
wait
go
wait
step over
go
wait
break remove -1
cmd bcc
go
halt
# A program without a reset vector (the installed start/stop program, in RAM) starts where the PC is
# set as the register window sets it: the target takes the new value, and a step runs from there.
download StartStop.mot
reset
registers PC 0x500
step into
# The command window takes the target's own commands (here its status), the status window shows its
# pages, and the menus the target registered are listed with their states.
cmd sts
status Platform
menu
# The emulator's USB cable is pulled while the program runs: the halt finds no answer and says so,
# and so does a read; with the cable back, a new connect finds the emulator again.
go
unplug
fails halt
fails memory 0x600 4
plug
disconnect
connect
dialog ok
disconnect
# The simulated emulator moves to a board of a device with an on-chip event controller (B1X-108E),
# picked in the Emulator Setting sheet, which keeps the choices of the first connect and so opens
# with OK and Cancel: its event commands set event A and show the events and the controller's break
# conditions, the breakpoint window has its third tab, and the trace window is the controller's.
board B1X-100 B1X-108E
connect
dialog pick 1003 B1X-100
dialog pick 1222 B1X-108E
dialog ok
cmd evs eva address 0x600 data 0x12 access byte w
cmd evd
# The break conditions a run before kept for this device came back with its session: they are
# removed first, so that the one set here is the only one. It stays set: the session keeps it for
# this device.
breakitem remove 1 -1
cmd bcs address 0x4004
cmd bcd
breakwindow
breakwindow 1
breakwindow 2
trace
disconnect
# A board of the B1X-316, whose program flash lies at the top of a 24-bit address space (0xF00000 to
# 0xFFFFFF): its demonstration program puts a text into RAM, its loop into the high flash and its
# reset vector at 0xFFFFFC; both are shown back, and the program runs from its vector until it is
# halted. A connect whose Emulator Setting chooses another device than the board's (the B1X-318) is
# refused, naming both devices.
board B1X-300 B1X-316
fails connect
dialog pick 1003 B1X-300
dialog pick 1222 B1X-318
dialog ok
connect
dialog pick 1003 B1X-300
dialog pick 1222 B1X-316
dialog ok
# The break condition kept for the B1X-108E is not this device's: it has none.
cmd bcd
download DemoB1X3.mot
memory 0x600 16
memory 0xF00000 4
reset
go
halt
# A disconnect while the program runs halts it first, then leaves the chip as the user left it.
go
disconnect
# A board of the B1X-102, whose firmware keeps a fixed place in its flash, beside the user's vectors:
# a Keep Flash connect programs that block again without erasing it. The program and its reset
# vector, downloaded into the same block, are there after the reconnect, and the program runs from
# its vector to a breakpoint.
board B1X-100 B1X-102
connect
dialog pick 1003 B1X-100
dialog pick 1222 B1X-102
dialog ok
download RunDemo.mot
disconnect
connect
dialog check 1223 1
dialog ok
memory 0x8000 8
memory 0xFFFC 4
reset
break 0x8015
go
wait
# From the stop two steps reach the software interrupt's handler; a step out from the handler ends
# where its return goes back to (008018), the routine it started in.
step into
step into
step out
break remove -1
disconnect
# A board of the B1X-304, with a small program of its own: a flag store to 0x600 in a loop. A go from
# the breakpoint on the store carries the store out in the debugger (the store changes the flag
# register's copy in memory); the access condition on 0x600 in the third channel meets it, and the
# go stops right after the store for that condition.
board B1X-300 B1X-304
connect
dialog pick 1003 B1X-300
dialog pick 1222 B1X-304
dialog ok
download CarriedDemo.mot
reset
break 0x8004
go
wait
cmd bcs channel 3 address 0x600 access direction write
go
wait
cmd bcc
break remove -1
disconnect
# Back on a board of the B1X-108E, the break condition set there before is there again: the target
# keeps its session per device.
board B1X-100 B1X-108E
connect
dialog pick 1003 B1X-100
dialog pick 1222 B1X-108E
dialog ok
cmd bcd
disconnect

# ---- A project's life: new, edit, session ----
# A Kalyx Application made with the wizard's defaults for the KX3A; the IDE's project file
# "Project.ini" keeps what the generator answered.
project new "KALYX RISC ENGINE" "Taldrek Kalyx RISC engine Standard Toolchain" Application KX3A build/demo/life
dialog yes
dialog finish
dialog ok
dialog yes
dialog yes
dialog yes
dialog yes
dialog yes
dialog yes
dialog yes
# Its stack grows to 0x800: the edit sheet's second page (after the I/O register page); the summary
# is confirmed, the stack line and the setup file are rewritten and the linkers' start options follow.
project edit "KALYX RISC ENGINE" "Taldrek Kalyx RISC engine Standard Toolchain" Application KX3A build/demo/life
dialog page 1
dialog type 1136 0x800
dialog ok
dialog ok
# A session for the emulator target joins the project.
project session "KALYX RISC ENGINE" "Taldrek Kalyx RISC engine Standard Toolchain" Application KX3A build/demo/life SessionEmulator Tarnex
dialog next
dialog finish
# The communications component of Wirelane.dll as the IDE reaches it. A loop-back peer stands on
# COM3 (a pseudo-terminal; ZOR_SERIAL names real ports); the interface dialog chooses a serial port
# and the port dialog COM3; a channel opened from an open string carries a text there and back. The
# peer hangs up: the next read fails at once with the device's error, not after its time-out.
channel loopback COM3
channel dialog
dialog click 2010
dialog ok
dialog ok
channel open [I|VERSION|1] [S|INTERFACE|SERIAL] [S|BAUD|19200] [S|PORTNAME|COM3] 
channel write hello
channel read 5 10000
channel hangup
fails channel read 5 60000
channel close
echo The demonstration session ran to its end: every command above succeeded, and every line under fails was refused.
quit
