#pragma once
// What every family's section shares.
struct DeviceColor {};
