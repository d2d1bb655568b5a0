-- Display names of game-controller inputs, per controller name.
ControllerInputNames = {}
