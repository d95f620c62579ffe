#pragma once
// Threads on std::thread with Windows handles: a thread handle is waitable and signalled when the
// thread ends, GetExitCodeThread answers STILL_ACTIVE until then, CREATE_SUSPENDED holds the
// thread until ResumeThread. Thread ids are the platform's own (never 0, multiples of 4).
//
// Every thread started here is kept joinable: platform::JoinAllThreads lets a test wait for the
// threads the system leaves running on their own before it ends.
#include "platform/win/Sync.h"

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

#define CREATE_SUSPENDED 0x00000004u
#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259u
#endif
#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// The stack size is not applied; priorities are kept and answered but do not change scheduling.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
// The operating system's id of this process.
DWORD GetCurrentProcessId();
// The pseudo handle of the calling thread (accepted by GetExitCodeThread and the priority calls).
HANDLE GetCurrentThread();
// Answers the previous suspend count, or (DWORD)-1 on failure.
DWORD ResumeThread(HANDLE thread);
// Refused (ERROR_NOT_SUPPORTED): a thread cannot be killed safely here.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
// Ends the calling thread, which must have been started by CreateThread: the stack unwinds and
// the thread's routine answers `exitCode`.
[[noreturn]] void ExitThread(DWORD exitCode);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

namespace platform {

// Waits (in real time, at most `limitMs`) until every thread started by CreateThread has ended,
// and joins them. Answers false when some are still running at the limit. Call it from a thread
// that CreateThread did not start (the test's own).
bool JoinAllThreads(DWORD limitMs = 10000);
// Threads started by CreateThread that have not ended.
size_t RunningThreadCount();

} // namespace platform
