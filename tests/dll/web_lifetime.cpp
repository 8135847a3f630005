// Pelmet.WebClient over many calls and many objects against the local test
// server (web_server.py): every answer right, and afterwards every object
// released, the module free to unload and the process not grown.
//
// Usage: pelmet_dll_web_lifetime <path of Pelmet.dll> PORT. The module is
// loaded directly; no registration is needed.
// Prints "ok - ..." / "not ok - ..." with '#' lines of figures, and a final
// REPORT line.
#include <cstdio>
#include <string>

#include "hostile_support.hpp"
#include "process_memory.hpp"
#include "web_client_idl.h"

namespace hostile {

namespace {

constexpr int kCalls = 10'000;    // on one client, Get and Submit in turn
constexpr int kClients = 10'000;  // each created, used for a Get and released
constexpr int kSubmitEvery = 10;  // of those clients, these Submit as well
constexpr int kWarmUp = 1'000;    // memory is compared from here to the end
constexpr int kGiveUpAfter = 20;  // wrong answers before a loop stops
// A copy of the page's answer kept per call (some 17 KB) or a WinHTTP handle
// kept per request adds tens of megabytes over a loop, anything near 1 KB a
// call still 9 MB; the heap was seen to settle by a step of 2 MB.
constexpr SIZE_T kMargin = 8 * 1024 * 1024;

// Dispatch identifiers of _WebClient.
constexpr DISPID kGet = 1;
constexpr DISPID kSubmit = 2;
constexpr DISPID kStatus = 6;

Text Repeated(TextView piece, int times) {
  Text text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// What web_server.py serves as /lifetime, and what its form's Submit answers:
// the form's POST is redirected by a 307 to /echo, which sends the body back.
const Text kPage = u"<html><body><p>" + Repeated(u"caf\xE9 cr\xE8me ", 300) +
                   u"</p><form action=\"/post307\" method=post><input name=user value=caf\xE9>"
                   u"<input name=note value=" + Repeated(u"0123456789", 200) +
                   u"></form></body></html>";
const Text kEcho = u"echo POST user=caf%C3%A9&note=" + Repeated(u"0123456789", 200);

// HTTP requests each call makes: a Submit is answered by a redirect first.
constexpr int kGetRequests = 1;
constexpr int kSubmitRequests = 2;

// Scripts call through IDispatch, compiled clients through the function table.
enum class Route { Table, Dispatch };

struct Answer {
  HRESULT hr = E_FAIL;
  LONG status = 0;
  Text text;
  std::string error;  // the automation error's description, if any
};

ComPtr<_WebClient> TableOf(IDispatch* web) { return ComPtr<IDispatch>(web).As<_WebClient>(); }

LONG StatusOf(IDispatch* web, Route route) {
  LONG status = 0;
  if (route == Route::Table) {
    TableOf(web)->get_Status(&status);
  } else {
    Outcome call(web, kStatus, DISPATCH_PROPERTYGET, {});
    if (call.result->vt == VT_I4) status = call.result->lVal;
  }
  return status;
}

// Get(url) when `form` is null, Submit(form) otherwise, then Status.
Answer Call(IDispatch* web, Route route, TextView url, IDispatch* form) {
  Answer answer;
  if (route == Route::Table) {
    const auto table = TableOf(web);
    Bstr text;
    answer.hr = form ? table->Submit(form, text.put()) : table->Get(Bstr(url).get(), text.put());
    answer.text = pelmet::dll::ToText(text.get());
    if (FAILED(answer.hr)) answer.error = Printable(ErrorInfoDescription());
  } else {
    Variant argument = form ? Object(form) : Str(url);
    Outcome call(web, form ? kSubmit : kGet, DISPATCH_METHOD, {argument.get()});
    answer.hr = call.hr;
    if (call.result->vt == VT_BSTR) answer.text = pelmet::dll::ToText(call.result->bstrVal);
    if (FAILED(call.hr)) answer.error = call.Describe();
  }
  answer.status = StatusOf(web, route);
  return answer;
}

// Drops the caller's reference; the count the object answers is what others still hold.
template <class T>
ULONG Drop(ComPtr<T>& object) {
  return object.detach()->Release();
}

// The tally of one loop: how many calls, how many went wrong and the first
// that did, and where memory stood after the warm-up.
class Loop {
 public:
  explicit Loop(std::string name) : name_(std::move(name)) {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
  }

  bool Going() const noexcept { return wrong_ < kGiveUpAfter; }
  void CountRequests(int requests) noexcept { requests_ += requests; }
  void Expect(bool right, int step, const std::string& what) {
    if (right) return;
    if (wrong_++ == 0) first_ = "at " + std::to_string(step) + ": " + what;
  }
  void ExpectAnswer(const Answer& answer, TextView expected, int step) {
    if (answer.hr == S_OK && answer.status == 200 && answer.text == expected) return;
    Expect(false, step,
           Hex(answer.hr) + " " + answer.error + " status " + std::to_string(answer.status) +
               " text \"" + Printable(answer.text) + "\"");
  }
  void WarmedUp() { warm_ = MemoryNow(); }

  // The loop's checks, given how many steps it was to take and took.
  void Finish(const std::string& steps, bool completed) {
    const ProcessMemory end = MemoryNow();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const double seconds = static_cast<double>(now.QuadPart - start_.QuadPart) / frequency_.QuadPart;
    std::printf("# %s: %d requests in %.1f s, %.0f requests/s\n", name_.c_str(), requests_, seconds,
                seconds > 0 ? requests_ / seconds : 0.0);
    Check(name_ + ": " + steps + ", every answer status 200 with the expected text",
          completed && wrong_ == 0,
          std::to_string(wrong_) + " wrong" + (completed ? "" : ", stopped early") + "; first " + first_);
    CheckHr(name_ + ": DllCanUnloadNow afterwards", CanUnloadNow(), S_OK);
    if (completed) CheckNotGrown(name_, warm_, end, kMargin);
  }

 private:
  std::string name_;
  int wrong_ = 0;
  int requests_ = 0;
  std::string first_;
  ProcessMemory warm_;
  LARGE_INTEGER frequency_{};
  LARGE_INTEGER start_{};
};

// The form of the page `page` sent by `web`; whether the form was released after.
Answer SubmitFormOf(IDispatch* web, Route route, TextView page, bool& formReleased) {
  ComPtr<IDispatch> form = DispatchOf(FormOn(page).get());
  Answer answer = Call(web, route, {}, form.get());
  formReleased = Drop(form) == 0;
  return answer;
}

void CheckOneClient(const Text& url) {
  ComPtr<IDispatch> web = NewWebClient();
  Check("one client: created", static_cast<bool>(web));
  if (!web) return;
  Loop loop("one client");
  Text page;
  int i = 0;
  for (; i < kCalls && loop.Going(); ++i) {
    if (i == kWarmUp) loop.WarmedUp();
    // Get, Submit by the table, then Get, Submit through IDispatch, and again.
    const Route route = (i / 2) % 2 == 0 ? Route::Table : Route::Dispatch;
    if (i % 2 == 0) {
      Answer got = Call(web.get(), route, url, nullptr);
      loop.CountRequests(kGetRequests);
      loop.ExpectAnswer(got, kPage, i);
      page = std::move(got.text);
    } else {
      bool formReleased = false;
      loop.ExpectAnswer(SubmitFormOf(web.get(), route, page, formReleased), kEcho, i);
      loop.CountRequests(kSubmitRequests);
      loop.Expect(formReleased, i, "the client kept a reference to the form it sent");
    }
  }
  const ULONG left = Drop(web);
  Check("one client: released by its last reference", left == 0, std::to_string(left) + " left");
  loop.Finish(std::to_string(kCalls) + " calls, Get and Submit in turn", i == kCalls);
}

void CheckManyClients(const Text& url) {
  Loop loop("many clients");
  int i = 0;
  for (; i < kClients && loop.Going(); ++i) {
    if (i == kWarmUp) loop.WarmedUp();
    ComPtr<IDispatch> web = NewWebClient();
    loop.Expect(static_cast<bool>(web), i, "no WebClient made");
    if (!web) continue;
    const Route route = i % 2 == 0 ? Route::Table : Route::Dispatch;
    const Answer got = Call(web.get(), route, url, nullptr);
    loop.CountRequests(kGetRequests);
    loop.ExpectAnswer(got, kPage, i);
    if (i % kSubmitEvery == 0) {
      bool formReleased = false;
      loop.ExpectAnswer(SubmitFormOf(web.get(), route, got.text, formReleased), kEcho, i);
      loop.CountRequests(kSubmitRequests);
      loop.Expect(formReleased, i, "the client kept a reference to the form it sent");
    }
    const ULONG left = Drop(web);
    loop.Expect(left == 0, i, "the client outlived its last reference (" + std::to_string(left) + " left)");
  }
  loop.Finish(std::to_string(kClients) + " clients created, used and released", i == kClients);
}

}  // namespace

}  // namespace hostile

int wmain(int argc, wchar_t** argv) {
  using namespace hostile;
  if (argc < 3) {
    std::printf("usage: pelmet_dll_web_lifetime <path of Pelmet.dll> PORT\n");
    return 2;
  }
  NameReport("web_lifetime");
  CoInitialize(nullptr);
  if (LoadModuleUnderTest(argv[1])) {
    const Text url = u"http://127.0.0.1:" + Text(reinterpret_cast<const char16_t*>(argv[2])) + u"/lifetime";
    CheckOneClient(url);
    CheckManyClients(url);
  }
  CoUninitialize();
  return Report();
}
