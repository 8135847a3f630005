#include "web_client/deadline_thread.hpp"

#include <windows.h>

#include <exception>
#include <memory>
#include <new>

namespace pelmet::dll {

namespace {

struct CloseKernelHandle {
  void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using KernelHandle = std::unique_ptr<void, CloseKernelHandle>;

// What the caller and the thread share; whichever lets go last frees it.
struct Job {
  std::function<void()> work;
  std::exception_ptr error;
  KernelHandle done;
};

// What the pool's callback gets: its own reference to the job, and the
// module reference taken for it, given back once the callback has returned.
struct Start {
  std::shared_ptr<Job> job;
  HMODULE module;
};

void CALLBACK RunJob(PTP_CALLBACK_INSTANCE instance, void* parameter) {
  const std::unique_ptr<Start> start(static_cast<Start*>(parameter));
  FreeLibraryWhenCallbackReturns(instance, start->module);
  Job& job = *start->job;
  try {
    job.work();
  } catch (...) {
    job.error = std::current_exception();
  }
  job.work = nullptr;  // what it holds goes before the module may
  SetEvent(job.done.get());
}

struct FreeModule {
  void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};

DWORD MillisecondsUntil(Deadline deadline) noexcept {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now()).count();
  if (left <= 0) return 0;
  return left >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(left);
}

}  // namespace

bool RunUntil(std::function<void()> work, Deadline deadline) {
  const auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->done.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!job->done) throw std::bad_alloc();

  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&RunJob), &self))
    throw std::bad_alloc();
  std::unique_ptr<HINSTANCE__, FreeModule> moduleReference(self);
  auto start = std::make_unique<Start>(Start{job, self});
  // A pool thread rather than a new one: starting a thread for every request
  // costs more than many a request does.
  if (!TrySubmitThreadpoolCallback(RunJob, start.get(), nullptr)) throw std::bad_alloc();
  // The callback owns both now.
  start.release();
  moduleReference.release();

  if (WaitForSingleObject(job->done.get(), MillisecondsUntil(deadline)) != WAIT_OBJECT_0) return false;
  if (job->error) std::rethrow_exception(job->error);
  return true;
}

}  // namespace pelmet::dll
