#include "app/km475.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "app/editors.h"
#include "app/main_screen.h"
#include "console/edit_field.h"
#include "console/menu.h"
#include "meter/detection.h"
#include "run/measurement_run.h"
#include "serial/serial_driver.h"

namespace km475 {

namespace {

constexpr std::string_view kBannerSearching = " KM475 serial Com port and Baud rate auto_testing";
constexpr std::string_view kBannerWait = " please wait a minute ";
constexpr int kBannerRow = 5;
constexpr int kBannerCol = 5;
constexpr int kStoppedStatusBase = 128;

// Removes the receive interrupt however the program leaves, so the receive routine is not left
// reachable (detection installs it; only the end of a run would otherwise remove it).
class ReceiveInterruptRemoval {
 public:
  explicit ReceiveInterruptRemoval(SerialDriver& serial) : serial_(serial) {}
  ~ReceiveInterruptRemoval() { serial_.CLOSEBUF(); }
  ReceiveInterruptRemoval(const ReceiveInterruptRemoval&) = delete;
  ReceiveInterruptRemoval& operator=(const ReceiveInterruptRemoval&) = delete;

 private:
  SerialDriver& serial_;
};

void start_up(Context& ctx, Menu& menu) {
  ctx.g = Globals{};
  menu.set_wrap(true);
  ctx.screen.clear_all();
  ctx.screen.write(kBannerRow, kBannerCol, kBannerSearching);
  ctx.screen.write(kBannerRow + 1, kBannerCol, kBannerWait);
  CHBAUD(ctx);
}

// The menu starts at the item chosen last; at RUN before the first menu and after Esc.
int start_item(std::optional<int> MCW, int item_count) {
  if (!MCW || *MCW < item::kRun) return item::kRun;
  return std::min(*MCW, item_count);
}

}  // namespace

int KM475(Context& ctx) {
  ReceiveInterruptRemoval removal(ctx.serial);
  Menu menu(ctx.screen, ctx.keyboard);
  EditField field(ctx.screen, ctx.keyboard);  // one field for the whole program: insert mode lasts
  start_up(ctx, menu);

  std::optional<int> MCW;  // the last menu result; none before the first menu
  while (true) {
    draw_main_screen(ctx.screen, ctx.clock, ctx.g, menu);
    MCW = menu.choose(start_item(MCW, menu_item_count(ctx.g.MODEL)));
    if (ctx.keyboard.stop_requested()) return kStoppedStatusBase + ctx.keyboard.stop_signal();
    if (*MCW == item::kExit) return 0;
    if (*MCW == item::kRun) {
      KM475232(ctx);
    } else if (*MCW >= item::kFirstEditor) {
      run_editor(ctx, field, *MCW);
    }
  }
}

}  // namespace km475
