#pragma once

// Card sales on a Worldline TIM terminal through the local gateway program.
class WorldLineTimPaymentService {
public:
    virtual ~WorldLineTimPaymentService() = default;
    // Stops the gateway process this run started; does nothing when none was started.
    virtual void killProcessor() = 0;
};

// Until the gateway client exists no gateway is ever started, so there is nothing to stop.
class NoGatewayWorldLineTimPaymentServiceStandIn : public WorldLineTimPaymentService {
public:
    void killProcessor() override {}
};
