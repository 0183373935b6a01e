"""One glove's ping replies stop coming while it stays connected, through the real program
without a display: the slot of a ping only the other glove answered is given up 10 s after
the ping went out, so a reply that comes later is ignored, while one that comes within the
10 s still completes its ping; and pinging goes on. Each glove family runs the same case."""
import unittest

from support.device_road import DeviceRoadTest, selected, selected_first_gen, selected_sheet, wait_for

# The left glove's late replies carry these delays, so that the log tells them apart; both
# are big pings (81 ms or more), so a completed one is always logged.
STALE_DELAY, FRESH_DELAY = 301, 302
# Pings go out more than 1001 ms apart: this many later pings, 10 s have passed.
PINGS_IN_TEN_SECONDS = 10
PING_WAIT = 60.0  # ten pings and more, with room for a sanitizer build
# The gloves stream ten frames a second, not a hundred: a ping slot waits 801 ms for its
# replies, and a sanitizer build busy with the full stream beside other cases answered later.
SLOW_STREAM = ("--stream-ms", "100")


class PingSlot(DeviceRoadTest):
    def ping_id(self, dongle, index):
        """The id of the program's ping at that place of the record, once it has come."""
        def arrived():
            ids = [request[1] for name, request in dongle.records() if name == "Ping"]
            return ids[index:index + 1]
        return wait_for(f"ping number {index + 1}", arrived, timeout=PING_WAIT)[0]

    def late_replies_logged(self):
        """The big-ping lines of the left glove's late replies, in log order."""
        return [line for line in self.program.log().splitlines() if "] Big ping [" in line and any(
            f"left: {delay}," in line for delay in (STALE_DELAY, FRESH_DELAY))]

    def check_half_answered_slot_is_freed(self, road, state_of):
        dongle, states = road()
        latency = lambda s: state_of(s)["dongle"]["device"]["ping"]  # noqa: E731
        states.wait("a latency", lambda s: latency(s) is not None)
        dongle.hands("left", action="pings", answer=False)
        sent = len([name for name, _ in dongle.records() if name == "Ping"])
        # The ping after the first that follows the step: the step cannot have come between
        # the program's ping and the glove's reply to it.
        first = sent + 1
        stale = self.ping_id(dongle, first)
        fresh = self.ping_id(dongle, first + PINGS_IN_TEN_SECONDS - 2)
        self.ping_id(dongle, first + PINGS_IN_TEN_SECONDS)

        # The stale slot's reply goes first: were its slot still held, it would complete and
        # be logged before the fresh one.
        dongle.hands("left", action="ping_reply", id=stale, hand_delay_ms=STALE_DELAY)
        dongle.hands("left", action="ping_reply", id=fresh, hand_delay_ms=FRESH_DELAY)
        logged = wait_for("the fresh reply's big ping", self.late_replies_logged)
        self.assertEqual(len(logged), 1, logged)
        self.assertIn(f"left: {FRESH_DELAY}, right: 5] | {self.SERIAL}", logged[0])

        # Pinging goes on, and with both gloves answering again the latency is small again.
        self.ping_id(dongle, first + PINGS_IN_TEN_SECONDS + 1)
        dongle.hands("left", action="pings", answer=True)
        states.wait("a small latency again", lambda s: latency(s) is not None and latency(s) < 80.0,
                    timeout=PING_WAIT)
        self.assertEqual(self.late_replies_logged(), logged)

    def test_second_generation(self):
        self.check_half_answered_slot_is_freed(lambda: self.glove_road(*SLOW_STREAM), selected)

    def test_first_generation(self):
        self.check_half_answered_slot_is_freed(lambda: self.first_gen_road(*SLOW_STREAM), selected_first_gen)

    def test_sheet(self):
        self.check_half_answered_slot_is_freed(lambda: self.sheet_road(*SLOW_STREAM), selected_sheet)


if __name__ == "__main__":
    unittest.main()
