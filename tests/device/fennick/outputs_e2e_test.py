"""The outputs of the real program with a simulated first-generation dongle as the main
glove: the same road as the second generation's (VRChat, VMC and MotionBuilder at about
60 a second, the product protocol's eight hand messages a tick for a registered client,
haptics asked for over OSC reaching the dongle), each case in network and mount
namespaces of its own."""
import unittest

from device.external.driver.output.outputs_e2e_test import OutputsOff
from support.device_road import FIRST_GEN_PID
from support.private_network import enter_private_network


class FirstGenOutputsOff(OutputsOff):
    dongle_args = ("--pid", FIRST_GEN_PID)
    family = "Fennick"
    family_number = 0


del OutputsOff  # only the first generation's road runs from here

if __name__ == "__main__":
    enter_private_network()
    unittest.main()
