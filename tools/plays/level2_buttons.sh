# Level 2 in button steering, as played in the window with one mouse: the worker
# panel's forward arrow to the office, then the roller's gas, a tap on each
# steering button while it rolls, and gas along the site road.
sleep 6
xdotool mousemove 200 425 mousedown 1
sleep 105
xdotool mouseup 1
sleep 20
xdotool mousemove 1177 590 mousedown 1
sleep 8
xdotool mouseup 1
xdotool mousemove 266 605 mousedown 1
sleep 0.3
xdotool mouseup 1
xdotool mousemove 106 605 mousedown 1
sleep 0.3
xdotool mouseup 1
xdotool mousemove 1177 590 mousedown 1
sleep 70
xdotool mouseup 1
sleep 15
