# Level 1 in wheel steering, as played in the window with one mouse: gas, then the
# wheel turned left and right while the dumper coasts, then gas to the site gate.
sleep 6
xdotool mousemove 1177 590 mousedown 1
sleep 5
xdotool mouseup 1
xdotool mousemove 186 430 mousedown 1
xdotool mousemove 170 432; sleep 0.2; xdotool mousemove 150 438; sleep 0.2; xdotool mousemove 130 448
sleep 1
xdotool mousemove 150 438; sleep 0.2; xdotool mousemove 186 430; sleep 0.2; xdotool mousemove 225 438
sleep 1
xdotool mousemove 186 430
xdotool mouseup 1
xdotool mousemove 1177 590 mousedown 1
sleep 70
xdotool mouseup 1
sleep 10
