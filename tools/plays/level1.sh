# Level 1 in tilt steering: hold the gas pedal with the mouse, tilt left and
# back with Q and E, keep the pedal down to the site gate.
sleep 6
xdotool mousemove 1177 590 mousedown 1
sleep 2
xdotool keydown q; sleep 0.6; xdotool keyup q
sleep 0.4
xdotool keydown e; sleep 0.6; xdotool keyup e
sleep 75
xdotool mouseup 1
sleep 10
