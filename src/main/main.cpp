#include <cstdio>

#include "app_log/log.hpp"
#include "app_log/logger.hpp"

int main() {
  tessaron::app_log::init_logger();
  tessaron::app_log::info("tessaron", "Tessaron starting");
  return 0;
}
