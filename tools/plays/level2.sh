# Level 2: the mouse holds the worker panel's forward arrow to the site
# office; then the Up key drives the road roller along the site road.
sleep 6
xdotool mousemove 200 425 mousedown 1
sleep 105
xdotool mouseup 1
sleep 20
xdotool keydown Up
sleep 75
xdotool keyup Up
sleep 15
