rule check version 2.0.0
Scenario 'petition': a petition with one signature is not new
Given I have a 'petition'
When I verify the new petition to be empty
Then print the 'petition'
